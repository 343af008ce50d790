// Where the analysis windows open: as large as their content wants, but wholly
// on the screen, so that no part of a figure or a button opens out of reach,
// and beside the topmost spot windows rather than under them.
#pragma once

class QWidget;
class QSize;

// Resizes `window` to `wanted` and places it on the screen's free area clear
// of the spot windows' places while either is open: in the largest strip
// beside, above or below them that holds the window's minimum size. With
// neither open, or where no strip is large enough, it is bounded by the whole
// free area and centred there.
void FitOnScreen(QWidget* window, const QSize& wanted);
