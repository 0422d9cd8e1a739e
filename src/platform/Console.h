#pragma once

// Where a command's output goes. On Windows nalvu.exe is a windowed program,
// which gets no console of its own (a normal start never opens one) and
// whose output a console it was typed in would never show: this attaches it
// to the console of the program that started it, where there is one, unless
// its output already goes elsewhere (a file or a pipe). Does nothing on other
// systems, where output always goes where the caller says.
void attachParentConsole();
