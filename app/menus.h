// The menus of the main window and of the two spot windows, as data.
#pragma once

// Registers "CATOPTRIX", "F1SPOTDIAGRAM" and "F2SPOTDIAGRAM" with the platform.
void RegisterMenus();
