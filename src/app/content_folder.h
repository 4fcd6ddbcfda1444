// The content folder every file of the game is read from: bin/content under
// the working folder. Started from another folder, or with a folder that is
// empty or cannot be read, the program would try every shader, font and batch
// in turn and print a line for each; with a start scene or main menu that
// does not load, or lacks the script that runs it, the splash would be the
// last screen, with a prefab file that does not load, or lacks the player
// prefabs, no player would ever appear, and with a texture batch that lists
// no texture every sprite would be blank. The start-up looks at the folder
// first and stops with one line when it cannot serve.
#pragma once

#include <string>

// The line to print when the working folder's bin/content cannot serve the
// game: it is missing or no folder, cannot be listed, lacks the start scene,
// the start scene cannot be read, the start scene or the main menu's file is
// missing, does not load or lacks what its screen needs (screenPartsOf: the
// script that runs it, the entities it finds by name), the prefab file is
// missing, does not load, lacks the player prefabs or holds one without what
// the game reads on it (cloned_prefabs.h), or the texture batch is missing,
// cannot be read, is not a JSON array or lists no texture. The line names the
// folder by its full path and what is wrong. Empty when the folder lists, its
// start scene and main menu load with their scripts, its prefab file serves
// and its texture batch lists a texture.
std::string contentFolderProblemLine();
