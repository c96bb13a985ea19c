#include "bootstrap/app.hpp"

int main() { talvora::app::run(); }
