#pragma once
// The creatures' shared vocabulary: world-state facts and the animator parameters the actions set.
namespace Thornvale::HelpStrings::AI {

inline constexpr const char* IS_PLAYER_DEAD = "Is Player Dead";
inline constexpr const char* IS_PLAYER_IN_SIGHT = "Player in sight";
inline constexpr const char* CAN_ATTACK_PLAYER = "Can Attack Player";
inline constexpr const char* NEXT_TO_FOOD = "Next To Food";
inline constexpr const char* IS_HUNGRY = "Is Hungry";

inline constexpr const char* ANIMATOR_PARAM_WALK = "Walk";
inline constexpr const char* ANIMATOR_PARAM_RUN = "Run";
inline constexpr const char* ANIMATOR_PARAM_EAT = "Eat";
inline constexpr const char* ANIMATOR_PARAM_ATTACK = "Attack";

}  // namespace Thornvale::HelpStrings::AI
