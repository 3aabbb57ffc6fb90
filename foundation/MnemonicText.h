#pragma once
// Menu captions shown where no mnemonic works (tooltips, status tips, titles).
#include <string>
#include <string_view>

// A caption without its mnemonic marks: each "&" goes, a doubled one stands for one "&".
std::string WithoutMnemonic(std::string_view caption);
