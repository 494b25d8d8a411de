#pragma once

#include <QString>
#include <vector>

class RandomSource;

// The rules of the number select panel: 80 number buttons, Tags 1 to 80, captioned
// "0" to "9" in the first row and "11" to "80" after it (no button says 10).

inline constexpr int kNumberButtons = 80;

// The caption of the number button with the Tag.
QString NumberButtonCaption(int tag);
// The number the button stands for: its caption read as a number.
int NumberOfButton(int tag);
// The Tag of the button that stands for the number, 0 when no button does.
int NumberButtonTag(int number);

// The field's text after "Input": every listed number up to `from`, in list order, with
// a leading "0" below 10, joined by one blank.
QString NumberInputFieldText(const std::vector<int>& numbers, int from);

// `count` different entries of the candidates drawn at random; all of them when there
// are no more (the draw always ends).
std::vector<int> PickRandomNumbers(std::vector<int> candidates, int count, RandomSource& random);
