// The one source of the programs that make the tests' precompiled Qt headers.
int main() {
    return 0;
}
