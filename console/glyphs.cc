#include "console/glyphs.h"

#include <array>

namespace kovre::console {
namespace {

// UTF-8 for each code page 850 byte as the PC shows it. The control codes have graphic
// glyphs of their own, so no byte of a cell can ever reach a terminal as a control; NUL
// shows as a blank.
constexpr std::array<std::string_view, 256> kGlyphs = {
    " ", "\xE2\x98\xBA", "\xE2\x98\xBB", "\xE2\x99\xA5", "\xE2\x99\xA6", "\xE2\x99\xA3", "\xE2\x99\xA0", "\xE2\x80\xA2",  // 00: · ☺ ☻ ♥ ♦ ♣ ♠ •
    "\xE2\x97\x98", "\xE2\x97\x8B", "\xE2\x97\x99", "\xE2\x99\x82", "\xE2\x99\x80", "\xE2\x99\xAA", "\xE2\x99\xAB", "\xE2\x98\xBC",  // 08: ◘ ○ ◙ ♂ ♀ ♪ ♫ ☼
    "\xE2\x96\xBA", "\xE2\x97\x84", "\xE2\x86\x95", "\xE2\x80\xBC", "\xC2\xB6", "\xC2\xA7", "\xE2\x96\xAC", "\xE2\x86\xA8",  // 10: ► ◄ ↕ ‼ ¶ § ▬ ↨
    "\xE2\x86\x91", "\xE2\x86\x93", "\xE2\x86\x92", "\xE2\x86\x90", "\xE2\x88\x9F", "\xE2\x86\x94", "\xE2\x96\xB2", "\xE2\x96\xBC",  // 18: ↑ ↓ → ← ∟ ↔ ▲ ▼
    " ", "!", "\"", "#", "$", "%", "&", "'",  // 20:   ! " # $ % & '
    "(", ")", "*", "+", ",", "-", ".", "/",  // 28: ( ) * + , - . /
    "0", "1", "2", "3", "4", "5", "6", "7",  // 30: 0 1 2 3 4 5 6 7
    "8", "9", ":", ";", "<", "=", ">", "?",  // 38: 8 9 : ; < = > ?
    "@", "A", "B", "C", "D", "E", "F", "G",  // 40: @ A B C D E F G
    "H", "I", "J", "K", "L", "M", "N", "O",  // 48: H I J K L M N O
    "P", "Q", "R", "S", "T", "U", "V", "W",  // 50: P Q R S T U V W
    "X", "Y", "Z", "[", "\\", "]", "^", "_",  // 58: X Y Z [ \ ] ^ _
    "`", "a", "b", "c", "d", "e", "f", "g",  // 60: ` a b c d e f g
    "h", "i", "j", "k", "l", "m", "n", "o",  // 68: h i j k l m n o
    "p", "q", "r", "s", "t", "u", "v", "w",  // 70: p q r s t u v w
    "x", "y", "z", "{", "|", "}", "~", "\xE2\x8C\x82",  // 78: x y z { | } ~ ⌂
    "\xC3\x87", "\xC3\xBC", "\xC3\xA9", "\xC3\xA2", "\xC3\xA4", "\xC3\xA0", "\xC3\xA5", "\xC3\xA7",  // 80: Ç ü é â ä à å ç
    "\xC3\xAA", "\xC3\xAB", "\xC3\xA8", "\xC3\xAF", "\xC3\xAE", "\xC3\xAC", "\xC3\x84", "\xC3\x85",  // 88: ê ë è ï î ì Ä Å
    "\xC3\x89", "\xC3\xA6", "\xC3\x86", "\xC3\xB4", "\xC3\xB6", "\xC3\xB2", "\xC3\xBB", "\xC3\xB9",  // 90: É æ Æ ô ö ò û ù
    "\xC3\xBF", "\xC3\x96", "\xC3\x9C", "\xC3\xB8", "\xC2\xA3", "\xC3\x98", "\xC3\x97", "\xC6\x92",  // 98: ÿ Ö Ü ø £ Ø × ƒ
    "\xC3\xA1", "\xC3\xAD", "\xC3\xB3", "\xC3\xBA", "\xC3\xB1", "\xC3\x91", "\xC2\xAA", "\xC2\xBA",  // A0: á í ó ú ñ Ñ ª º
    "\xC2\xBF", "\xC2\xAE", "\xC2\xAC", "\xC2\xBD", "\xC2\xBC", "\xC2\xA1", "\xC2\xAB", "\xC2\xBB",  // A8: ¿ ® ¬ ½ ¼ ¡ « »
    "\xE2\x96\x91", "\xE2\x96\x92", "\xE2\x96\x93", "\xE2\x94\x82", "\xE2\x94\xA4", "\xC3\x81", "\xC3\x82", "\xC3\x80",  // B0: ░ ▒ ▓ │ ┤ Á Â À
    "\xC2\xA9", "\xE2\x95\xA3", "\xE2\x95\x91", "\xE2\x95\x97", "\xE2\x95\x9D", "\xC2\xA2", "\xC2\xA5", "\xE2\x94\x90",  // B8: © ╣ ║ ╗ ╝ ¢ ¥ ┐
    "\xE2\x94\x94", "\xE2\x94\xB4", "\xE2\x94\xAC", "\xE2\x94\x9C", "\xE2\x94\x80", "\xE2\x94\xBC", "\xC3\xA3", "\xC3\x83",  // C0: └ ┴ ┬ ├ ─ ┼ ã Ã
    "\xE2\x95\x9A", "\xE2\x95\x94", "\xE2\x95\xA9", "\xE2\x95\xA6", "\xE2\x95\xA0", "\xE2\x95\x90", "\xE2\x95\xAC", "\xC2\xA4",  // C8: ╚ ╔ ╩ ╦ ╠ ═ ╬ ¤
    "\xC3\xB0", "\xC3\x90", "\xC3\x8A", "\xC3\x8B", "\xC3\x88", "\xC4\xB1", "\xC3\x8D", "\xC3\x8E",  // D0: ð Ð Ê Ë È ı Í Î
    "\xC3\x8F", "\xE2\x94\x98", "\xE2\x94\x8C", "\xE2\x96\x88", "\xE2\x96\x84", "\xC2\xA6", "\xC3\x8C", "\xE2\x96\x80",  // D8: Ï ┘ ┌ █ ▄ ¦ Ì ▀
    "\xC3\x93", "\xC3\x9F", "\xC3\x94", "\xC3\x92", "\xC3\xB5", "\xC3\x95", "\xC2\xB5", "\xC3\xBE",  // E0: Ó ß Ô Ò õ Õ µ þ
    "\xC3\x9E", "\xC3\x9A", "\xC3\x9B", "\xC3\x99", "\xC3\xBD", "\xC3\x9D", "\xC2\xAF", "\xC2\xB4",  // E8: Þ Ú Û Ù ý Ý ¯ ´
    "\xC2\xAD", "\xC2\xB1", "\xE2\x80\x97", "\xC2\xBE", "\xC2\xB6", "\xC2\xA7", "\xC3\xB7", "\xC2\xB8",  // F0: ­ ± ‗ ¾ ¶ § ÷ ¸
    "\xC2\xB0", "\xC2\xA8", "\xC2\xB7", "\xC2\xB9", "\xC2\xB3", "\xC2\xB2", "\xE2\x96\xA0", "\xC2\xA0",  // F8: ° ¨ · ¹ ³ ² ■  
};

}  // namespace

std::string_view glyph(std::uint8_t byte) { return kGlyphs[byte]; }

}  // namespace kovre::console
