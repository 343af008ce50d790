// Help > "Keys and Mouse": every binding of every window in one table, with the
// legend of the colours; Help > "About Catoptrix": version and the design.
#pragma once

void ShowKeysAndMouse();
void ShowAbout();
