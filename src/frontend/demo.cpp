#include "shell/unit1.h"

// The self-playing demo arrives with the front end; until then the idle countdown starts nothing.
void TForm1::StartDemo() {}
