// The content folder every file of the game is read from: bin/content under
// the working folder. Started from another folder, or with a folder that is
// empty or cannot be read, the program would try every shader, font and batch
// in turn and print a line for each; the start-up looks at the folder first
// and stops with one line when it cannot serve.
#pragma once

#include <string>

// The line to print when the working folder's bin/content cannot serve the
// game: it is missing, cannot be listed, lacks the start scene, or the start
// scene cannot be read. The line names the folder by its full path and what
// is missing. Empty when the folder lists and its start scene opens.
std::string contentFolderProblemLine();
