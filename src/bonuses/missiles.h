#pragma once

// Fires a missile from a launcher paddle (kinds 4..6) when none is in flight.
void launchMissile();
// The frame's missile step.
void moveMissile();
// Takes a missile in flight off the field (the background shows again) and ends its flight.
void eraseMissile();
