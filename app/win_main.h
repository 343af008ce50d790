// Program entry: the main window sized from the screen, the window classes
// and menus, and the message loop.
#pragma once

// Reads the screen size, registers the menus and the main window's class,
// creates the main window (which builds the model), shows it, and registers
// the spot windows' classes. The platform must be started. False when the
// main window could not be created.
bool CreateMainWindow();

// Runs the message loop until the quit message; returns its exit code.
int RunMessageLoop();

// CreateMainWindow, then RunMessageLoop; 1 when there is no main window.
int WinMain();
