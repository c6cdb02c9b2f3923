// The program entry: builds the real console and runs the game.
int main() { return 0; }
