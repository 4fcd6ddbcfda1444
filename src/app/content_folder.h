// The content folder every file of the game is read from: bin/content under
// the working folder. Started from another folder the program would try every
// shader, font and batch in turn and print a line for each; the start-up
// looks for the folder first and stops with one line when it is not there.
#pragma once

#include <string>

// The line to print when the working folder holds no bin/content folder: it
// names the folder looked in by its full path and says where to start the
// game from. Empty when the folder is there.
std::string missingContentFolderLine();
