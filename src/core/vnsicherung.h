#pragma once
class QWidget;

// Backup and restore of the main database from the Extras menu of the main
// window (its DatensicherungClick and DatenruecksicherungClick call these).
void Datensicherung(QWidget *owner);
// Ends the program after every restore that was started, successful or not.
void Datenruecksicherung(QWidget *owner);

