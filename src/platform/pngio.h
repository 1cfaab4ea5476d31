// PNG writing for screenshots and the asset contact sheet.
#pragma once
#include <cstdint>
#include <string>

// Writes Width x Height pixels (0xAABBGGRR, row by row) as an RGBA or RGB PNG.
bool WritePng(const std::string& path, int width, int height, const uint32_t* pixels,
              bool withAlpha, std::string& error);
