// The untouched default tuning of players and fists.
#include "game/player_controller.h"

const PlayerController defaultPlayerController{};
const PlayerFist defaultPlayerFist{};
