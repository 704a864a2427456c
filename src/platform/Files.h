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
// The most bytes a file of each kind may hold. A larger one is refused before any of it is read,
// so that a huge (or sparse) file can neither fill the memory nor hold the start-up up.
constexpr uint64_t maxPictureFileBytes = uint64_t(64) << 20;  // a 4096 x 4096 24-bit BMP is 48 MiB
constexpr uint64_t maxModelFileBytes = uint64_t(16) << 20;    // a .3dm; the cars are 15 kB
constexpr uint64_t maxScriptFileBytes = uint64_t(4) << 20;    // the map script and its target lists
constexpr uint64_t maxPlayerFileBytes = uint64_t(64) << 10;   // seven numbers
constexpr uint64_t maxSampleFileBytes = uint64_t(16) << 20;   // the engine loop: 25 minutes of it
constexpr uint64_t maxMappingFileBytes = uint64_t(4) << 20;   // a pad mapping file
constexpr uint64_t maxAnyFileBytes = uint64_t(1) << 30;
// What became of a whole-file read: read, no such ordinary file, no permission to read it,
// another failure of the device, or more bytes than the kind of file may hold.
enum class FileStatus { Read, Missing, Denied, Failed, TooLarge };
// bytes empty unless Read; size the file's size in bytes (when it could be told).
FileStatus ReadWholeFile(const std::string& gamePath, std::vector<uint8_t>& bytes, uint64_t maxBytes = maxAnyFileBytes);
FileStatus ReadWholeFile(const std::string& gamePath, std::vector<uint8_t>& bytes, uint64_t maxBytes, uint64_t& size);
// Reads a whole game file; one that is missing or cannot be read raises 53, 70 or 57 with the
// file's name in the description, one larger than maxBytes 514 with its name and its size.
void ReadGameFile(const std::string& gamePath, std::vector<uint8_t>& bytes, uint64_t maxBytes);
// "File troppo grande: <file> (<size> byte, al massimo <maxBytes>)".
std::string TooLargeText(const std::string& gamePath, uint64_t size, uint64_t maxBytes);
// Names (without folder) of the ordinary, non-hidden files of folder matching the wildcard
// pattern ("*.mp3"), letter case ignored as the Windows directory search does, in name order.
std::vector<std::string> FindFiles(const std::string& gameFolder, const std::string& pattern);
// A picture file read as the picture loader of the window system would: colour values
// (red + 256 green + 65536 blue) top row first; false when the file cannot be read or is not a picture.
// Pictures larger than maxPictureFileBytes are not read.
bool LoadPictureFile(const std::string& gamePath, std::vector<uint32_t>& colours, int32_t& width, int32_t& height);
// The same for the bytes of a BMP file: 1, 4, 8 bit paletted, 16, 24, 32 bit, uncompressed or
// with bit fields, bottom-up or top-down. Anything malformed or truncated gives false.
bool DecodePicture(const std::vector<uint8_t>& bytes, std::vector<uint32_t>& colours, int32_t& width, int32_t& height);
void SetBaseFolder(const std::string& realFolder);  // where relative game paths resolve
std::string BaseFolder();

}  // namespace torvane
