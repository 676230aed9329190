// sin and cos as the 32-bit Windows build's runtime computes them: the x87 instructions, in
// extended precision, with the result rounded to double. Preloaded into the Linux replay tool, it
// shows what the 32-bit build's own sines and cosines do to the figures on a machine that cannot
// run 32-bit code.

extern "C" {

double sin(double x) {
  long double value = x;
  __asm__("fsin" : "+t"(value));
  return static_cast<double>(value);
}

double cos(double x) {
  long double value = x;
  __asm__("fcos" : "+t"(value));
  return static_cast<double>(value);
}
}
