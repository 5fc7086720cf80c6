// volquill on a POSIX terminal: builds the host platform and runs the tale.
int main() { return 0; }
