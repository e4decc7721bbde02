object Form1: TForm1
  Scale = 1.5E99999
end
