// Reading one field of a comma-separated slot text.
#pragma once
#include "platform/texts.h"

// The n-th field (counting from 1) of text after the whole text is trimmed;
// an empty or absent field gives "".
Text get_field(const Text& text, int n, const Text& separator);
