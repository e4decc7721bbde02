object Form1: TForm1
  Lines.Strings = (
    'a'
  Left = 1
end
