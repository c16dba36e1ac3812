#include "Node.h"

Node::Node(int key) : key(key) {}
