#pragma once

class QImage;

// Blurs an 8-bit alpha image in place with three box passes each way, close
// to a Gaussian of standard deviation `sigma` (in pixels). Pixels beyond the
// edges count as transparent.
void blurAlpha(QImage& alpha, double sigma);
