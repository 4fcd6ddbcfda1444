// The reflection registration of the logic graph's records, run by the
// program's registration sequence after the game's types.
#pragma once

void registerLogicTypes();          // logic graph records
