// The data generator: writes data/ and soundtracks/ in the game's own formats, deterministically.
#pragma once
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace assetgen {

// A picture being made: top-down RGB, converted to a bottom-up 24-bit BMP when written.
struct Image {
  int Width = 0, Height = 0;
  std::vector<uint8_t> Rgb;  // (x, y) at (y * Width + x) * 3: red, green, blue; y = 0 the top row
};

Image MakeImage(int width, int height, uint8_t r = 0, uint8_t g = 0, uint8_t b = 0);
inline uint8_t* Pixel(Image& img, int x, int y) { return &img.Rgb[(size_t(y) * img.Width + x) * 3]; }
void WriteBmp(const std::string& path, const Image& img);  // path relative to the output root folder
void WriteText(const std::string& path, const std::string& text);
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
std::string OutPath(const std::string& relative);  // root + "/" + relative, folders created

inline std::string outputRoot;

// Parts of the data, each in its own source file.
void WriteArt();     // splash, logo, menu background, cursors, icon, sky, interior, sprites, glass, font
void WriteSounds();  // the engine sample
void WriteRaceSounds();  // impacts, tyres, ground, water, countdown, laps and finish
void WriteMusic();   // the original music tracks in soundtracks/
void WriteModels();  // gps.3dm, cup.3dm
void WriteTrack();   // the map: ground texture, cars, scenery, target lists, player files, map.loader

}  // namespace assetgen
