#pragma once

class QImage;

// Blurs an 8-bit alpha image in place with three box passes each way, close
// to a Gaussian of standard deviation `sigma` (in pixels). Pixels beyond the
// edges count as transparent.
void blurAlpha(QImage& alpha, double sigma);

// Blurs a 32-bit picture (premultiplied ARGB) in place the same way, each
// channel on its own.
void blurImage(QImage& image, double sigma);
