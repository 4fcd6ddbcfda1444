// A program of the lower layers alone (the engine, or the engine and the
// game): it links only when no code of those layers refers to a higher one.
int main() { return 0; }
