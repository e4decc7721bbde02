object A: TA [99999999999]
end
