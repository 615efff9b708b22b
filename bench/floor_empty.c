/* The floor of start-up: a static C program that returns at once. */
int main(void) { return 0; }
