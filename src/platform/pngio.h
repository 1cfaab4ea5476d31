// PNG writing for screenshots and the asset contact sheet; reading for the window's icon.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Writes Width x Height pixels (0xAABBGGRR, row by row) as an RGBA or RGB PNG.
bool WritePng(const std::string& path, int width, int height, const uint32_t* pixels,
              bool withAlpha, std::string& error);

// Reads a regular PNG file of at most MaxSide x MaxSide pixels into Pixels (0xAABBGGRR, row by
// row). False with Error set for a missing, damaged or larger file.
bool ReadPng(const std::string& path, int maxSide, int& width, int& height,
             std::vector<uint32_t>& pixels, std::string& error);
