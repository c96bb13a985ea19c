#include "bootstrap/app.hpp"

int main(int argc, char** argv) { talvora::app::run({argv + 1, argv + argc}); }
