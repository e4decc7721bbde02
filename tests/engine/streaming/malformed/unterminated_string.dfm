object Form1: TForm1
  Caption = 'Hello
end
