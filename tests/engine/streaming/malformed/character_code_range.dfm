object Form1: TForm1
  Caption = 'a'#1114112
end
