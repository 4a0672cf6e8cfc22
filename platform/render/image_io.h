#pragma once
// Image files for textures and screenshots (implemented by the image backend).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/color.h"

namespace Thornvale::ImageIO {

// Pixels top row first. False (with an error logged) when the file cannot be written.
bool WritePNG(const std::string& path, const std::vector<Color32>& pixels, int width, int height);
std::vector<std::uint8_t> EncodePNG(const std::vector<Color32>& pixels, int width, int height);
// Decodes PNG, JPEG, TGA or BMP into RGBA pixels, top row first. False when unreadable.
bool Decode(const std::uint8_t* data, size_t size, std::vector<Color32>& pixels, int& width, int& height);
bool DecodeFile(const std::string& path, std::vector<Color32>& pixels, int& width, int& height);

}  // namespace Thornvale::ImageIO
