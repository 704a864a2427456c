// The file boundary. Game paths are kept as the game writes them ("data\images\sky.bmp"):
// "\" becomes "/", and relative paths resolve against the folder of the executable (headless:
// against the folder the test sets).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace torvane {

std::string RealPath(const std::string& gamePath);
bool FileExists(const std::string& gamePath);            // an ordinary file
// What became of a whole-file read: read, no such ordinary file, no permission to read it, or
// another failure of the device.
enum class FileStatus { Read, Missing, Denied, Failed };
FileStatus ReadWholeFile(const std::string& gamePath, std::vector<uint8_t>& bytes);  // bytes empty unless Read
// Reads a whole game file; one that is missing or cannot be read raises 53, 70 or 57 with the
// file's name in the description.
void ReadGameFile(const std::string& gamePath, std::vector<uint8_t>& bytes);
// Names (without folder) of the ordinary, non-hidden files of folder matching the wildcard
// pattern ("*.mp3"), letter case ignored as the Windows directory search does, in name order.
std::vector<std::string> FindFiles(const std::string& gameFolder, const std::string& pattern);
// A picture file read as the picture loader of the window system would: colour values
// (red + 256 green + 65536 blue) top row first; false when the file cannot be read or is not a picture.
bool LoadPictureFile(const std::string& gamePath, std::vector<uint32_t>& colours, int32_t& width, int32_t& height);
// The same for the bytes of a BMP file: 1, 4, 8 bit paletted, 16, 24, 32 bit, uncompressed or
// with bit fields, bottom-up or top-down. Anything malformed or truncated gives false.
bool DecodePicture(const std::vector<uint8_t>& bytes, std::vector<uint32_t>& colours, int32_t& width, int32_t& height);
void SetBaseFolder(const std::string& realFolder);  // where relative game paths resolve
std::string BaseFolder();

}  // namespace torvane
