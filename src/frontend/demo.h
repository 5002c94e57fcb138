#pragma once

// The left click that ends the demo: back to the title menu with the idle countdown running.
void endDemo();
