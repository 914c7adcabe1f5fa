#include "console/console.h"
#include "game/game.h"

// The command line is ignored: the game is driven by quiz.txt and standard input.
int main() {
  installTerminalRestore();
  return playUnlessMemoryRunsOut(playGames);
}
