// The common look of the window's panels: colours, the controls every screen makes, pictures, and
// the full-window panels with the "OK" that closes each.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include "core/Values.h"
#include "platform/Window.h"

namespace torvane {

// Colours of the common look (red + 256 green + 65536 blue).
constexpr uint32_t panelColour = 65536 * 32;
constexpr uint32_t buttonColour = 256 * 128 + 65536 * 128;
constexpr uint32_t menuTextColour = 224 + 256 * 224 + 65536 * 224;
constexpr uint32_t whiteColour = 0xFFFFFF;
constexpr uint32_t lightGreyColour = 192 + 256 * 192 + 65536 * 192;
constexpr uint32_t blackColour = 0;

// Placed at the rectangle's corner (left, top) with its width and height, in twips.
int16_t MakeControl(WidgetKind kind, int16_t parent, const std::string& name, const Rect& place);
int16_t MakePanel(const std::string& name);  // full-window frame of Form1, hidden
int16_t MakeTitle(int16_t panel, const std::string& name, const std::string& caption, int32_t width);
int16_t MakeButton(int16_t parent, const std::string& name, const std::string& caption, int32_t left, int32_t top,
                   std::function<void()> onClick);
int16_t MakeRowLabel(int16_t parent, const std::string& name, const std::string& caption, int32_t left, int32_t top,
                     int32_t width);
void ShowPicture(int16_t image, const std::string& bmpPath);  // fills an image control from a picture file
// The "OK" that closes a full-window panel; -1 for any other widget.
int16_t PanelOkButton(int16_t panel);
// Every full-window panel filling a client area of sw x sh twips, its "OK" placed on it.
void LayoutPanels(int32_t sw, int32_t sh);

}  // namespace torvane
