// One line in the same words on every picture, so that two pictures side by
// side can be compared at a glance.
#include "analysis/figure_heading.h"

#include <algorithm>

#include <fmt/format.h>

std::string CaptionLine(const PictureCaption& caption) {
    const std::string scale = caption.radiusMm > 0.0 ? fmt::format("R = {:g} mm", caption.radiusMm)
                                                     : std::string("lengths in R");
    return fmt::format("{} · λ = {:g} nm · {} · {}", caption.design, caption.wavelengthNm, scale,
                       caption.sampling);
}

void DrawHeading(Canvas& c, double width, const std::string& title, const PictureCaption& caption) {
    c.SetColour({0.0, 0.0, 0.0});
    c.Text({width * 0.5, 24.0}, title, 12.0, HAlign::Centre, VAlign::Baseline);
    c.SetColour({0.25, 0.25, 0.25});
    c.Text({width * 0.5, 40.0}, CaptionLine(caption), 9.0, HAlign::Centre, VAlign::Baseline);
}

int PanelColumns(int panels, int columns) { return std::max(1, std::min(columns, panels)); }

int PanelRows(int panels, int columns) {
    const int perRow = std::max(1, columns);
    return std::max(1, (panels + perRow - 1) / perRow);
}
