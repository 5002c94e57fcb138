#pragma once
// What a mode of the game plays with, set up once the mode is chosen: the speeds and limits of
// balls, paddle, bonuses and missile, the pictures of the mode's folder, and the paddle's home.

// The speeds and limits of play for gs.scale.
void setPlayValues();
// The file names of every picture in gs.graphicsDir.
void namePictures();
// Loads the pictures the title, the start-up test and play draw (all but the score panel, which
// comes after the background is on screen). A picture that cannot be read ends the program with
// its name, as the message box says; false then.
bool loadPlayPictures();
// The paddle's heights from its picture, and paddle 1 at its home, centred under the field.
void placePaddle();
// The paddle centred at its home height, heading nowhere until the hand next moves (paddle 1's
// width: every game and demo starts with it).
void centrePaddle();
