// The keys of the screens' key-down handlers, with the codes the handlers
// compare against, and the characters the keys that make one produce.
#pragma once

#include <optional>
#include <string>

namespace app {

// Key codes (the same numbers as the keyboard's virtual keys; a letter is
// its upper-case character code).
namespace vk {
inline constexpr int Back = 8;
inline constexpr int Tab = 9;
inline constexpr int Return = 13;
inline constexpr int Escape = 27;
inline constexpr int Space = 32;
inline constexpr int Prior = 33;  // PgUp
inline constexpr int Next = 34;   // PgDn
inline constexpr int End = 35;
inline constexpr int Home = 36;
inline constexpr int Left = 37;
inline constexpr int Up = 38;
inline constexpr int Right = 39;
inline constexpr int Down = 40;
inline constexpr int Insert = 45;
inline constexpr int Delete = 46;
inline constexpr int F1 = 112;
inline constexpr int F12 = 123;
inline constexpr int F(int n) { return F1 + n - 1; }
}  // namespace vk

struct TShiftState {
  bool Shift = false;
  bool Ctrl = false;
  bool Alt = false;
};

// The key of a name (Enter Esc Del Tab Up Down PgUp PgDn Home End F1..F12
// Ins Backspace Space, a letter A..Z); none for any other name.
std::optional<int> TeclaPorNome(const std::string& Nome);

// The character a key makes as a keyboard does (Enter 13, Esc 27, Tab 9,
// Backspace 8, Space 32, a letter, with Ctrl its control code); none for a
// key that makes no character.
std::optional<char> CaractereDaTecla(int Tecla, TShiftState Estado);

}  // namespace app
