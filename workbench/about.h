#pragma once
#include <QDialog>
#include <functional>
#include <string>

class ClickLabel;

// The about box: product and version, the maker's credits, and the network's host
// name, which opens the network's web address when clicked.
class Tabout : public QDialog {
public:
    Tabout(const std::string& networkHost, QWidget* parent = nullptr);
    ClickLabel* Label4 = nullptr;
    std::function<void()> Label4Click;
};
