object Form1: TForm1
  Caption = 'a' +
  Left = 1
end
