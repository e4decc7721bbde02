object Form1: TForm1
  Data = {
    0102
