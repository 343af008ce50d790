// The viewer's window icon, the picture of packaging/catoptrix.svg drawn by
// QPainter at the sizes window managers and task bars ask for (Qt here reads
// no SVG, and a drawn icon needs no file beside the program).
#pragma once

// Sets the icon of every window of the program (after the platform started).
void InstallWindowIcon();
