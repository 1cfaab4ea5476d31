// The map editor's frame: the level as it will be flown, the editing marks, the panel and the cursor.
#pragma once

// The render routine of the editor screen: the whole frame.
void DrawEditor();
