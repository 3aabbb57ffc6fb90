/*
 * Computes the scene table's decisions from plain numbers and texts, with no window and no stored
 * state, so each function depends on its arguments alone. Rows are turned into scene words, scene
 * codes into scroll positions, and cell rectangles into swatch rectangles. The larger part reads a
 * pasted scene name: helpers in the unnamed namespace mark words as positions in the text, and
 * PastedSceneName swaps a recognised leading scene text for the target row's own.
 */
#include "ui/grids/SceneTableRules.h"

#include <algorithm>

#include "model/BigSceneType.h"
#include "ui/grids/SceneCellText.h"

uint32_t SceneTableRules::SceneWordOfRow(uint32_t sceneContext, int32_t row, uint32_t modeWord)
{
    // Only mode word 0 needs the translation from row to scene code; in other modes the row number
    // is the code. The cast below keeps its low eight bits, so rows are expected to stay under
    // 256.
    const uint32_t code = modeWord == 0 ? SceneRowToSceneCode(static_cast<uint32_t>(row)) : static_cast<uint32_t>(row);
    BigSceneType word(sceneContext);
    word.SetAction(0);
    word.SetSceneByte(static_cast<uint8_t>(code));
    return word.Word();
}

std::optional<int32_t> SceneTableRules::ScrollRowForScene(uint8_t code, int32_t first, int32_t last)
{
    const int32_t row = code;
    if (row >= first && row <= last)
        return std::nullopt;
    // Blocks hold 16 rows. With rows 0 to 9 visible the span is 9: scene 37 has offset 5 in block
    // 32, so the view starts at 32. Scene 47 has offset 15, which does not fit, so the view starts
    // at 32 - 4 + 15 = 43, four rows above the scene.
    const int32_t blockRow = (row / 16) * 16;
    const int32_t offset = row - blockRow;
    const int32_t span = last - first;
    if (offset < span)
        return blockRow;
    return blockRow - (span - 1) / 2 + offset;
}

SceneTableRules::Swatch SceneTableRules::SwatchFor(int32_t cellLeft, int32_t cellTop, int32_t cellWidth,
                                                   int32_t cellHeight)
{
    Swatch swatch;
    swatch.top = cellTop + 3;
    swatch.height = cellHeight - 6;
    if (cellWidth < 31) {
        swatch.left = cellLeft;
        swatch.width = 3;
    } else if (cellWidth <= 34) {
        swatch.left = cellLeft + 1;
        swatch.width = 4;
    } else {
        swatch.left = cellLeft + 3;
        // The swatch is square until the cell is too narrow for it. At height 20 the square is 14
        // wide: a 50-pixel cell allows 19 and shows all 14, while a 35-pixel cell leaves 4.
        swatch.width = std::min(cellHeight - 6, cellWidth - 31);
        swatch.greyOutline = true;
    }
    return swatch;
}

CXNode* SceneTableRules::RemovedNode(const std::vector<CXNode*>& nodes)
{
    if (nodes.empty())
        return nullptr;
    return nodes.size() == 2 ? nodes[1] : nodes[0];
}

namespace {

struct Word {
    size_t begin = 0;
    size_t end = 0;
};

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Up to count blank-separated words, as positions into the text.
std::vector<Word> SplitWords(const std::string& text, size_t count)
{
    std::vector<Word> words;
    size_t i = 0;
    while (words.size() < count) {
        while (i < text.size() && IsBlank(text[i]))
            ++i;
        if (i == text.size())
            break;
        Word word{i, i};
        while (i < text.size() && !IsBlank(text[i]))
            ++i;
        word.end = i;
        words.push_back(word);
    }
    return words;
}

// The end of the number a word starts with (an optional sign, then digits),
// or none when it starts with no number.
std::optional<size_t> NumberEnd(const std::string& text, const Word& word)
{
    // Digits need not fill the word: "5b" yields the position before the "b", and a sign without
    // digits yields none.
    size_t i = word.begin;
    if (i < word.end && (text[i] == '+' || text[i] == '-'))
        ++i;
    const size_t digits = i;
    while (i < word.end && text[i] >= '0' && text[i] <= '9')
        ++i;
    if (i == digits)
        return std::nullopt;
    return i;
}

bool WordIs(const std::string& text, const Word& word, const std::string& expected)
{
    // An empty language text matches no word; otherwise a missing text could pass for a match.
    return !expected.empty() && text.compare(word.begin, word.end - word.begin, expected) == 0 &&
           word.end - word.begin == expected.size();
}

} // namespace

std::optional<std::string> SceneTableRules::PastedSceneName(const std::string& text, const std::string& thisScene,
                                                            const NameTexts& texts)
{
    for (const std::string& ignored : texts.ignored)
        if (text == ignored)
            return std::nullopt;

    const std::vector<Word> words = SplitWords(text, 6);
    std::optional<size_t> leadEnd;
    // The longer form is router word, number, any word, scene word, number. If it does not fit,
    // the shorter form of any word, scene word, number is tried.
    if (words.size() >= 5 && WordIs(text, words[0], texts.router) && NumberEnd(text, words[1]) &&
        WordIs(text, words[3], texts.scene))
        leadEnd = NumberEnd(text, words[4]);
    if (!leadEnd && words.size() >= 3 && WordIs(text, words[1], texts.scene))
        leadEnd = NumberEnd(text, words[2]);
    if (!leadEnd)
        return text;

    const size_t end = *leadEnd;
    size_t rest = end;
    while (rest < text.size() && IsBlank(text[rest]))
        ++rest;
    // This test must come before the next one: a text ending right after its number also has rest
    // == end, and would rename the row to its own scene text.
    if (rest == text.size())
        return std::nullopt; // only a scene text: nothing to name the row with
    if (rest == end)
        return thisScene + text.substr(end); // more of the same word stays joined
    // With "Scene" as the scene word, "1.2 Scene 5 Evening" pasted on the row "1.2 Scene 7" gives
    // "1.2 Scene 7 Evening"; a run of blanks after the number shrinks to one space.
    return thisScene + " " + text.substr(rest);
}

bool SceneTableRules::SendsLevel(uint8_t liveOperationFlag, bool editing, uint16_t level)
{
    return liveOperationFlag == 0 && editing && level != SceneCellText::kNoLevel;
}
