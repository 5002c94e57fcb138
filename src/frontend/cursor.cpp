#include "frontend/cursor.h"

#include "shell/unit1.h"

// The drawn cursor and the menu's mouse handling arrive with the title menu; until then the
// handlers take no action.
void paintCursor() {}
void removeCursor() {}

void TForm1::mouseClick() {}
void TForm1::mouseDown(plat::MouseButton, unsigned, int, int) {}
void TForm1::mouseMove(unsigned, int, int) {}
void TForm1::mouseUp(plat::MouseButton, unsigned, int, int) {}
