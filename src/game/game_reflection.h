// The reflection registration of the game's types, run by the program's
// registration sequence after the engine's types.
#pragma once

void registerGameTypes();           // game components
void registerScriptTypes();         // game scripts with reflected fields
