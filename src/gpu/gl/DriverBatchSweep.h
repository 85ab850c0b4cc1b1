#pragma once

// The software rasteriser queues each batch of GL work (a scene) in a slot of its own and takes the lowest
// free slot for the next one. A slot that finished while a lower one was free is not picked again, so it
// keeps the framebuffer and textures of its last batch alive after the GL objects are deleted, and the
// draw state keeps the last pass's textures until a draw binds others: at full size, hundreds of
// megabytes. sweepFinishedBatches draws one point that samples nothing, then queues short batches on a
// small target of its own back to back, so every slot is taken once and lets go of what its old batch
// held, and waits for them. The caller has the shared context current; the framebuffer binding,
// viewport, program, vertex arrays, clear colour, scissor and colour mask are restored. Harmless on
// drivers without such slots (a few small clears).
void sweepFinishedBatches();

// How many sweeps have run in this process (for tests).
int finishedBatchSweeps() noexcept;
