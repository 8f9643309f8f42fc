#include "app/trimdeck_app.h"

int main(int argc, char** argv) {
  return trimdeck::theApp.Run(argc, argv);
}
