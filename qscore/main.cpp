// qscore: builds the Hall of Fame in the current directory. The game starts it without arguments
// after leaving "swap.$"; it writes nothing to the screen. The exit status is 0, or the error
// number when its files could not be read or written.
#include "platform/clock.h"
#include "qscore/hall_of_fame.h"

int main() {
  const quill::RealClock clock;
  return quill::qscore::BuildHallOfFame(".", clock.Now());
}
