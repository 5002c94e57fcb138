#pragma once

// The demo: the field and panel of a demo game, then the intro video, then frames.
void StartDemo();

// The left click that ends the demo: back to the title menu with the idle countdown running.
void endDemo();
