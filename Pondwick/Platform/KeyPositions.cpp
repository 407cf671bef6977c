/*
 * Holds the fixed table of key positions and searches it by number or by XKB name. The lookups
 * share one linear search that returns the first matching row, so the order of the rows matters
 * where a character occurs twice. The rows are constant, and the pointers handed out stay valid
 * for the life of the program.
 */
#include "Platform/KeyPositions.h"

namespace Pondwick {

namespace {

// Rows ascend by number and each number and XKB name occurs once. Characters may repeat: "1" is at
// 18 in the main block and at 83 on the keypad. A search that counts numbers upward therefore
// meets the main block first.
constexpr KeyPosition positions[] = {
    {0, "AC01", u'a'},  {1, "AC02", u's'},  {2, "AC03", u'd'},   {3, "AC04", u'f'},  {4, "AC06", u'h'},
    {5, "AC05", u'g'},  {6, "AB01", u'z'},  {7, "AB02", u'x'},   {8, "AB03", u'c'},  {9, "AB04", u'v'},
    {10, "LSGT", u'<'}, {11, "AB05", u'b'}, {12, "AD01", u'q'},  {13, "AD02", u'w'}, {14, "AD03", u'e'},
    {15, "AD04", u'r'}, {16, "AD06", u'y'}, {17, "AD05", u't'},  {18, "AE01", u'1'}, {19, "AE02", u'2'},
    {20, "AE03", u'3'}, {21, "AE04", u'4'}, {22, "AE06", u'6'},  {23, "AE05", u'5'}, {24, "AE12", u'='},
    {25, "AE09", u'9'}, {26, "AE07", u'7'}, {27, "AE11", u'-'},  {28, "AE08", u'8'}, {29, "AE10", u'0'},
    {30, "AD12", u']'}, {31, "AD09", u'o'}, {32, "AD07", u'u'},  {33, "AD11", u'['}, {34, "AD08", u'i'},
    {35, "AD10", u'p'}, {36, "RTRN", 0},    {37, "AC09", u'l'},  {38, "AC07", u'j'}, {39, "AC11", u'\''},
    {40, "AC08", u'k'}, {41, "AC10", u';'}, {42, "BKSL", u'\\'}, {43, "AB08", u','}, {44, "AB10", u'/'},
    {45, "AB06", u'n'}, {46, "AB07", u'm'}, {47, "AB09", u'.'},  {48, "TAB", 0},     {49, "SPCE", 0},
    {50, "TLDE", u'`'}, {51, "BKSP", 0},    {53, "ESC", 0},      {54, "RWIN", 0},    {55, "LWIN", 0},
    {56, "LFSH", 0},    {57, "CAPS", 0},    {58, "LALT", 0},     {59, "LCTL", 0},    {60, "RTSH", 0},
    {61, "RALT", 0},    {62, "RCTL", 0},    {64, "FK17", 0},     {65, "KPDL", u'.'}, {67, "KPMU", u'*'},
    {69, "KPAD", u'+'}, {75, "KPDV", u'/'}, {76, "KPEN", 0},     {78, "KPSU", u'-'}, {79, "FK18", 0},
    {80, "FK19", 0},    {81, "KPEQ", u'='}, {82, "KP0", u'0'},   {83, "KP1", u'1'},  {84, "KP2", u'2'},
    {85, "KP3", u'3'},  {86, "KP4", u'4'},  {87, "KP5", u'5'},   {88, "KP6", u'6'},  {89, "KP7", u'7'},
    {90, "FK20", 0},    {91, "KP8", u'8'},  {92, "KP9", u'9'},   {96, "FK05", 0},    {97, "FK06", 0},
    {98, "FK07", 0},    {99, "FK03", 0},    {100, "FK08", 0},    {101, "FK09", 0},   {103, "FK11", 0},
    {105, "FK13", 0},   {106, "FK16", 0},   {107, "FK14", 0},    {109, "FK10", 0},   {111, "FK12", 0},
    {113, "FK15", 0},   {114, "INS", 0},    {115, "HOME", 0},    {116, "PGUP", 0},   {117, "DELE", 0},
    {118, "FK04", 0},   {119, "END", 0},    {120, "FK02", 0},    {121, "PGDN", 0},   {122, "FK01", 0},
    {123, "LEFT", 0},   {124, "RGHT", 0},   {125, "DOWN", 0},    {126, "UP", 0},
};

// Takes the condition as a callable so that both overloads of `keyPosition()` share the loop; null
// when no row matches.
template<typename Match> const KeyPosition *find(Match match)
{
    for (const auto &position : positions) {
        if (match(position))
            return &position;
    }
    return nullptr;
}

} // namespace

const KeyPosition *keyPosition(quint32 keyCode)
{
    return find([keyCode](const KeyPosition &p) { return p.keyCode == keyCode; });
}

const KeyPosition *keyPosition(QByteArrayView xkbName)
{
    // Compares length and bytes, so a three-letter name such as "TAB" has to come without padding.
    return find([xkbName](const KeyPosition &p) { return xkbName == QByteArrayView(p.xkbName); });
}

std::optional<QString> usCharacter(quint32 keyCode)
{
    const auto *position = keyPosition(keyCode);
    // Two cases give none: a number without a row, such as 52, and a row whose key has no
    // character, such as 36.
    if (!position || position->usCharacter == 0)
        return std::nullopt;
    return QString(QChar(position->usCharacter));
}

} // namespace Pondwick
