#pragma once

// The frame's paddle step: clamp, limit, erase and draw.
void movePaddle();
